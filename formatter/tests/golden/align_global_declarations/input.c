/* File-level declarations in a run and alone, one with a comment behind its type. */
int a;
char *b;
int /* wide */ c;

int single;

int f(void)
{
int x;
int y;
}
