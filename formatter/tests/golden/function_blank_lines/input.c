// Functions between declarations, with varying empty lines around them and inside a parameter
// list.
int a;

// comment


int f(int a,


      int b)
{
	return a;
}
int b;


void g()
{
}
