void f()
{
	// short note
	call(a, b);

	// next
	another_long_function_name(argument_number_one, argument_number_two, x);

	// this comment is far too long to be joined to the call
	g();

		// deeper
	h();

	// assignment
	x = 1;

	// condition
	if (x)
		g();
}
