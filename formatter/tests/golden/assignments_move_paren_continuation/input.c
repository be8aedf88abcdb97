x=(0;
static int count = 1;
