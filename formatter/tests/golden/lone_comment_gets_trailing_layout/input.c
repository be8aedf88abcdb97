void f()
{
	// call
	g(1);
}
