// One function with parameters of different name lengths on two lines, and one without parameters.
int a;

// adds
int g(int abcdef,
      int abcdefg)
{
	return 0;
}

void h(void)
{
}
