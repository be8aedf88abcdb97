#if !defined(AFX_STDAFX_H__1234__INCLUDED_)

#if _MSC_VER > 1000
#pragma once
#endif // _MSC_VER > 1000

#define VC_EXTRALEAN

#include <afxwin.h>

#endif // !defined(AFX_STDAFX_H__1234__INCLUDED_)
