/* The typedef's name stands on its own line below the closing brace. */
typedef struct tagPOINT
{
	int x;
	int y;
}
	POINT;
