int a = g(1;
void f(void)
{
}
