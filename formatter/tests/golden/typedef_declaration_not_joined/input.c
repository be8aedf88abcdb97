/* A typedef split over two lines that has no struct body, only a tag and a new name. */
typedef
struct tagA A;
int r;
