#include "stdafx.h"

#ifdef _DEBUG
#define new DEBUG_NEW
#undef THIS_FILE
static char THIS_FILE[] = __FILE__;
#endif

void CMyDlg::Helper()
{
	int i;
}

BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
	//{{AFX_MSG_MAP(CMyDlg)
	ON_WM_PAINT() {
	//}}AFX_MSG_MAP
END_MESSAGE_MAP()

void CMyDlg::OnPaint()
{
	int j;
}
