/*
 * top
 */
int a;
