/* The label and its call form one statement, which is the unbraced body of the if. */
void f(void)
{
if (a)
done: x();
}
