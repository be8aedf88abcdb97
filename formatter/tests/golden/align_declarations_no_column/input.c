  /* Declarations at three nesting levels, one pair parted by an empty line. */
  int a;
  int b;
void f()
{
  int c;

  int d;
    if (c)
    {
      int e;
      int f;
    }
}
