int a;
/*
   plain
 */
/* text
 * end */
int b;
