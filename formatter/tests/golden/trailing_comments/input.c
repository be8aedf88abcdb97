int a = 1;                    // thirty
int b;      // twelve
int c = some_function_with_a_long_name(argument_one, argument_two, argument_three); // long
int d;                                                          // at sixty-four
int e;                /* block */
                        // lone at 24
int f;               // a     b
#define NAME "a // b"       // note
#define URL 1         /* see http://x */
#define NEAR 1 // near
#define TWO 2   /* x */ 3 /* y */
