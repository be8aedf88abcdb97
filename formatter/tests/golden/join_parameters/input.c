// Parameter lists split over lines, in declarations and definitions, some with comments behind a
// parameter.
int sum(int a,
        int b,
        int c);
int noted(int a, // the first
          int b);
int open(int a,
         int b
         );
int qualified(int a,
              int b) const;

int head(int a, // the first
         int b)
{
	return a;
}

int closing(int a, // ends */ early
            int b)
{
	return a;
}

int spaced(int a,

           int b)
{
	return a;
}

int seam(int a = 1 -
         -1)
{
	return a;
}
