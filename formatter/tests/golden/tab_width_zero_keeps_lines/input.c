/* Blanks between type and name and at the line end, above a line indented by a tab. */
int    a;   
	b;
