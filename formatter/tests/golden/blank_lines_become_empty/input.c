/* Blanks behind code and on an otherwise empty line, above an indented assignment. */
int a;  
 	 

    b = 1;	
