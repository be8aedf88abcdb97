void f(int a, int b)
{
if (a)
x();
else /* last */
if (b) // second
y();
}
