// Access, goto and switch labels, beside a conditional expression whose colon marks no label.
class A
{
public:
	int x;
protected:
	int y;
};

void f(int a)
{
	x();
again:
	y();
	if (a)
		goto again;
end:  // leave
	a = a ? 1 : 2;
	switch (a)
	{
	default:
		break;
	}
done:
}
