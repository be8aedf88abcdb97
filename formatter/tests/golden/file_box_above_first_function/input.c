// about f
void f()
{
}
