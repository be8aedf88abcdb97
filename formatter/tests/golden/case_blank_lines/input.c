/* Case groups with no empty line between them, including stacked labels that share one body. */
void f(int a)
{
	switch (a)
	{
	case 1:
		x();
	case 2:
	case 3:
		y();
		break;
	default:
		z();
	}
	switch (a)
	{
	default :
	}
}
