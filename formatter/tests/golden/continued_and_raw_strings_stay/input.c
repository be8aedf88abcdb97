/* Strings that span lines, so blanks inside them are content; the raw one ends only at its tag. */
char* s = "first    \
        second"; int x;
r = R"tag(  one
	  two )" )tag"; y;
