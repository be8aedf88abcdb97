/* Declarations that stand below a call instead of opening the function body. */
void f(void)
{
	x();
	int a = 1;
	char* p;
}
