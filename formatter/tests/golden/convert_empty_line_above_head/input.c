/* One function head directly below a declaration, another below an empty line. */
int a;
int b;
void f(void)
{
}

void g(void)
{
}
