/* Uneven blanks around control heads, beside calls whose names merely end in "if" or "while"-like
   heads split over lines. */
void f(int a, int b)
{
	if ( a == b )
		x();
	while	( a )
		a--;
	switch (a) { case 1: break; }
	for ( ; ; )
		break;
	notif (a);
	elif ( b );
	while ( a &&
		b )
		a--;
}
