int a;

//---------- Title ------------------------------
// text
void f(void)
{
}
