/* Function heads with uneven blanks, nested function-pointer parameters and a parameter list split
   over two lines. */
void first(int a , int b)
{
}

void tight(int a ,	char * p , int n = 5)
{
}

int Point::get(int i)const
{
	return i;
}

char* name(char * /* the buffer */ p, int& n)
{
	return p;
}

void six(int (*a)(int (*)(int (*)(int (*)(int (*)(int))))))
{
}

void open(int a ,
          int b)
{
}
