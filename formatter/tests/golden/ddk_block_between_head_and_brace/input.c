int a;

void f(int x)
/*++

Routine Description:

    Does things.

--*/
{
	x = 1;
}
