a = 1; /* one */ b = 2; /* open
   still */ c = 3;
