/* An empty function whose head is the first code in the file. */
void f(void)
{
}
