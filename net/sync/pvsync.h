/* libpvsync: directory trees distributed as ISO images. The publishing side packs a directory into an ISO
   image with its zsync control file and lists the images in a control file; the receiving side fetches the
   image incrementally with zsync, mounts it through a loop device, mirrors it into a local directory with
   rsync and unmounts it. Every step runs an outside program by its absolute path. */
#ifndef PVSYNC_H
#define PVSYNC_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

typedef struct MRVSINC MRVSINC;

#define MRVSINC_OK 0
#define MRVSINC_ERRO_MEMORIA 26801
#define MRVSINC_ERRO_BASE_OBJETO 26802
#define MRVSINC_ERRO_BASE_MEMORIA 26803
#define MRVSINC_ERRO_CONTROLE_OBJETO 26804
#define MRVSINC_ERRO_CONTROLE_MEMORIA 26805
#define MRVSINC_ERRO_ISO_FALTA 26806      /* make ISO: program missing */
#define MRVSINC_ERRO_ISO 26807            /* make ISO: cannot start, or failed */
#define MRVSINC_ERRO_META_FALTA 26808
#define MRVSINC_ERRO_META 26809
#define MRVSINC_ERRO_ZSYNC_FALTA 26810
#define MRVSINC_ERRO_ZSYNC 26811
#define MRVSINC_ERRO_MOUNT_FALTA 26812
#define MRVSINC_ERRO_MOUNT 26814          /* also: the mount point cannot be made */
#define MRVSINC_ERRO_UMOUNT_FALTA 26815
#define MRVSINC_ERRO_UMOUNT 26816
#define MRVSINC_ERRO_DEL 26817
#define MRVSINC_ERRO_RSYNC_FALTA 26818
#define MRVSINC_ERRO_RSYNC 26819
#define MRVSINC_ERRO_CTRL_DIRETORIO 26820
#define MRVSINC_ERRO_CTRL_ARQUIVO 26821
#define MRVSINC_ERRO_WGET_FALTA 26822
#define MRVSINC_ERRO_WGET 26823
#define MRVSINC_ERRO_SEM_BASE 26824
#define MRVSINC_ERRO_NOME 26825           /* no name component; an image name holding '/' or '\' */

/* 0 with an empty object at *h, or 26801. */
int MRVSINC_cria(MRVSINC **h);
/* Frees the object and clears *h; 0. */
int MRVSINC_destroi(MRVSINC **h);
/* The base directory of the published trees (NULL clears): 0, 26802, 26803. */
int MRVSINC_guarda_path_base(MRVSINC *o, const char *path);
/* The control file's name ("MRVSINC.CTL" when NULL): 0, 26804, 26805. */
int MRVSINC_guarda_arq_controle(MRVSINC *o, const char *nome);

/* Publishes the tree named by the name's first component: "<base>/<c>.iso", its ".zsync" control for the
   image URL "<name>.iso", and the control file rewritten. */
int MRVSINC_servico(MRVSINC *o, const char *nome);
/* Receives "<url_base>/<image>" into "<destino_base>/<image up to its first '.'>". */
int MRVSINC_sincroniza(const char *url_base, const char *imagem, const char *destino_base);

/* The steps, each answering its own codes (a program that exits non-zero fails as one that cannot start). */
int MRVSINC_gera_iso(const char *origem, const char *iso);
int MRVSINC_gera_meta_file(const char *iso, const char *url_imagem, const char *arquivo_zsync);
int MRVSINC_obtem_iso(const char *url_zsync, const char *iso_local);
int MRVSINC_monta_iso(const char *iso, const char *ponto, int reservado1, int reservado2);
int MRVSINC_desmonta_iso(const char *iso, const char *ponto);
int MRVSINC_rsync(const char *origem, const char *destino);
int MRVSINC_baixa_arq_ctrl(const char *url, const char *arquivo);
/* Rewrites "<diretorio>/<nome>" with the names of the directory's ISO images, one a line: 0, 26820, 26821. */
int MRVSINC_monta_arquivo_controle(const char *diretorio, const char *nome);
/* Deletes the directory's entries whose lower-cased name holds the pattern's first run without '*': 0, 26817. */
int MRVSINC_del(const char *diretorio, const char *padrao);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVSYNC_H */
