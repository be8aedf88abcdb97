/* Uneven assignments, parted into runs by calls, a comparison and a declaration. */
static int count = 1;
char *name = 0;
int f(void);

void f(void)
{
a = 1;
bcd = 2;
ef += 3;
x();
lo = 1;
high = -2;
mid = 3;
if (a == b)
y();
c = 1;
d == 2;
ee = 3;

value = get();
if(!value)
return;
}
