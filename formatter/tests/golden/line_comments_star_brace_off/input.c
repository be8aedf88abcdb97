int a;
/*
 * word
 *	after tab
 *
 */
int b;
/* one
 * two
 */
