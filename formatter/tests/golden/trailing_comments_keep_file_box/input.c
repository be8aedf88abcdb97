int a;	// first
// section
int b;
