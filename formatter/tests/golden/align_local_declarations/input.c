void f()
{


char *p;

int i;
struct very_long_ty v;
x();
if (i)
{
int b;
unsigned long *c;
}
if (p)
{
// first a comment
int d;
}
}
