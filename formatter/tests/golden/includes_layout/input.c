 #  include  "local.h"
#include<stdio.h>
#include   <stdlib.h>
