/* Both meshes in one program: their names must not meet. Prints each one's
   vertex and face counts, once the files' arrays are found to hold them. */
#include <stdio.h>

typedef struct { int X, Y, Z; } Point3;
#include "ball.c"
#include "dot.c"

#define LENGTH(Array) ((int)(sizeof(Array) / sizeof((Array)[0])))

int main(void) {
  if (LENGTH(ball_Verts) != ball_NUM_VERTS || LENGTH(ball_VertNumList) != ball_NUM_FACES ||
      LENGTH(ball_VertsInFace) != ball_NUM_FACES || LENGTH(dot_Verts) != dot_NUM_VERTS ||
      LENGTH(dot_VertNumList) != dot_NUM_FACES || LENGTH(dot_VertsInFace) != dot_NUM_FACES) {
    fputs("the arrays do not match the counts\n", stderr);
    return 1;
  }
  printf("%d %d %d %d\n", ball_NUM_VERTS, ball_NUM_FACES, dot_NUM_VERTS, dot_NUM_FACES);
  return 0;
}
