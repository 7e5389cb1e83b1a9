/* The dot mesh, compiled here once: counts.c uses it through its header,
   and asks here whether its arrays hold the counts. */
typedef struct { int X, Y, Z; } Point3;
#include "dot.c"

#define LENGTH(Array) ((int)(sizeof(Array) / sizeof((Array)[0])))

int DotWhole(void);
int DotWhole(void) {
  return LENGTH(dot_Verts) == dot_NUM_VERTS && LENGTH(dot_VertNumList) == dot_NUM_FACES &&
         LENGTH(dot_VertsInFace) == dot_NUM_FACES;
}
