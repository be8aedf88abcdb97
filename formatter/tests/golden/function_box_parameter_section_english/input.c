/* A function with a single parameter, a long result and no comment above it. */
long g(int abc)
{
	return 0;
}
