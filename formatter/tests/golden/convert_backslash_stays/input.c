int a;

/* C:\dir\ */
void f(void)
{
}
