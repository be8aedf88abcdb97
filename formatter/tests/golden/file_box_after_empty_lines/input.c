

/* A single declaration that follows leading empty lines. */
int a;
