/* The blanks between the quotes are the string's value; those behind the semicolon are only
   layout. */
ab = "    ";    t;
