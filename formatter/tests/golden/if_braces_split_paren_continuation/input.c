void f(void)
{
g(a,
if (b)
c;
d;
}
