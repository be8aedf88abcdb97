	/* Tabs both indent and separate, so the columns depend on the tab width. */
	int	a;
		b;
