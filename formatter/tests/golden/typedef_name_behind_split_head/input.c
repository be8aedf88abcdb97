/* Typedef, struct head and closing name on separate lines; the name denotes a pointer to the
   struct. */
typedef
struct point
{
int x;
}
*PPOINT;
