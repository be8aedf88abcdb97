void f(void)
{
x = g(1;
y;
return;
}
