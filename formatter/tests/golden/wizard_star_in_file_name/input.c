// CMy*App
// CMyReportApp
// CMyApp
int a;
