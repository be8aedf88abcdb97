// Calls, conditions and a loop head split over lines, some with comments or very long arguments.
void f(int a, int b)
{
	result = compute(a,   // the sum
	                 b);
	// A line comment runs to the end of its line, so an argument joined behind it would vanish
	// into the comment.
	spread(a,
	       b, // the middle
	       c);
	other(a, // one
	      b, // two
	      c);
	fits(a,
	     bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb,
	     z);
	wide(a,
	     bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb,
	     z);
	switch (a)
	{
	case 1: handle(a,
	               b);
		break;
	}
	if (a
	    && b)
		a = 0;
	while (a ||
	       b)
		a--;
	// Joined without a blank, the two plus signs would read as ++.
	add(a +
	    +b);
	gap(a,

	    b);
	for (a = 0;
	     a < b; a++)
		b--;
	a = (a +
	     b);
}
