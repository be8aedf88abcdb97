int a;

// does f
void f(int x)
{
}
