/* Neighbouring calls and array elements whose arguments and brackets stand in uneven columns. */
void f(void)
{
SetRect(1, 200, 3, 4, x);
SetRect(10, 2, 300, 4, yy);
SetRate(5, 5, 5, 5, z);

table[1] = one;
table[12]   =  twelve;

first = ab[1];
second = abcd[2];
third = abcdefghijklmnop[3];
}
