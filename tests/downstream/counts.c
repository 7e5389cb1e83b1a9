/* Both meshes in one program: their names must not meet. Prints each one's
   vertex and face counts, once the files' arrays are found to hold them:
   ball's included here, dot's compiled in meshes.c and read through its
   header. */
#include <stdio.h>

typedef struct { int X, Y, Z; } Point3;
#include "ball.c"
#include "dot.h"

#define LENGTH(Array) ((int)(sizeof(Array) / sizeof((Array)[0])))

int DotWhole(void);

int main(void) {
  if (LENGTH(ball_Verts) != ball_NUM_VERTS || LENGTH(ball_VertNumList) != ball_NUM_FACES ||
      LENGTH(ball_VertsInFace) != ball_NUM_FACES || !DotWhole() || dot_VertsInFace[0] != 3 ||
      dot_Verts[dot_VertNumList[dot_NUM_FACES - 1][2]].Y != dot_Verts[dot_NUM_VERTS - 1].Y) {
    fputs("the arrays do not match the counts\n", stderr);
    return 1;
  }
  printf("%d %d %d %d\n", ball_NUM_VERTS, ball_NUM_FACES, dot_NUM_VERTS, dot_NUM_FACES);
  return 0;
}
