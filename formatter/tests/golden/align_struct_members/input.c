/* Structs at file level and in a function, with the brace on or below the head line. */
typedef
struct point
{
int x;
unsigned char *name;
}
POINT;

struct flat {
int a;
char *b;
};

void f()
{
struct local
{
int a;
long *b;
};
}
