int a;
int b;
/* does a few things */
void f(void)
{
}
