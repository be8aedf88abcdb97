int		a;

#if X
b;
