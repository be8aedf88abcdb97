/* head
 *  two
	 * three
 */
x;
