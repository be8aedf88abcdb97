x;
/* open
  more