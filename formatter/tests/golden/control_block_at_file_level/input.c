/* An if with its return at file level, outside any function body. */
int value;

if(!value)
return;
